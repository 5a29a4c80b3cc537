/* Created by Sarnaby: search data */
sarnabySearchData(`/		
contact.htm	Join us	77	11sukv	F
`);
