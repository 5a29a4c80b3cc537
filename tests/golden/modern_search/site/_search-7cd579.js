/* Created by Sarnaby: search data */
sarnabySearchData(`/		
about.html	About the club	6g	11sr8s
`);
