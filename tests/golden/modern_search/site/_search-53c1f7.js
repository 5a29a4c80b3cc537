/* Created by Sarnaby: search data */
sarnabySearchData(`/		
about.html	About theclub	6g	11sr8s
`);
